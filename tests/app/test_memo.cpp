// The log memo: lines in, lines out, line breaks, selection and copy.
#include "AppFixture.h"

#include <QClipboard>
#include <QScrollBar>
#include <QGuiApplication>

#include "ui/Controls.h"

TEST(Memo, StartsWithItsDesignTextAndClearsToNothing)
{
    // A memo built with a design name starts with that name as its only line.
    TMemo memo("MemoLog");
    EXPECT_EQ(memo.lines(), QStringList{"MemoLog"});
    memo.clear();
    EXPECT_EQ(memo.lineCount(), 0);
    EXPECT_EQ(memo.text(), "");
    // A default-built memo has no lines at all.
    TMemo empty;
    EXPECT_EQ(empty.lineCount(), 0);
}

struct BreakCase {
    const char* name;
    const char* input;
    QStringList lines;
};

class MemoBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(MemoBreaks, StartNewLines)
{
    TMemo memo;
    // One addLine can give several lines: \r, \r\n and \n each start a new line, a trailing break
    // leaves an empty last line, and empty input still adds one empty line.
    memo.addLine(QString::fromUtf8(GetParam().input));
    EXPECT_EQ(memo.lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Table, MemoBreaks,
                         ::testing::Values(BreakCase{"Plain", "Recv.: ", {"Recv.: "}},
                                           BreakCase{"Empty", "", {""}},
                                           BreakCase{"CarriageReturns", "a\rb\rc", {"a", "b", "c"}},
                                           BreakCase{"CrLf", "a\r\nb", {"a", "b"}},
                                           BreakCase{"TrailingBreak", "a\n", {"a", ""}},
                                           BreakCase{"Umlauts", "Die empfangene länge, 25 °C, 1 µS",
                                                     {QString::fromUtf8("Die empfangene länge, 25 °C, 1 µS")}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Memo, KeepsEveryLineAcrossChunks)
{
    TMemo memo;
    const std::string longLine(3000, 'x');
    for (int i = 0; i < 2000; ++i)
        memo.addLine(i % 2 ? std::string_view(longLine) : std::string_view("kurz"));
    ASSERT_EQ(memo.lineCount(), 2000);
    EXPECT_EQ(memo.line(0), "kurz");
    EXPECT_EQ(memo.line(1999).size(), 3000);
    // Indexes past either end return an empty string.
    EXPECT_EQ(memo.line(2000), "");
    EXPECT_EQ(memo.line(-1), "");
}

TEST(Memo, CopiesTheSelectedLinesOrAll)
{
    TMemo memo;
    for (const char* l : {"eins", "zwei", "drei"})
        memo.addLine(QString::fromLatin1(l));
    // With nothing selected, every line is copied, joined by \n.
    memo.copySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "eins\nzwei\ndrei");
    memo.selectAll();
    EXPECT_EQ(memo.selectionFirst(), 0);
    EXPECT_EQ(memo.selectionLast(), 2);
}

TEST(Memo, FollowsNewLinesOnlyWhileScrolledToTheEnd)
{
    TMemo memo;
    // Shown at a fixed size so that 200 lines give the scroll bar a range.
    memo.resize(300, 100);
    memo.show();
    for (int i = 0; i < 200; ++i)
        memo.addLine(QStringLiteral("Zeile %1").arg(i));
    QCoreApplication::processEvents();
    QScrollBar* bar = memo.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Scrolling up by hand stops the memo from following new lines; scrolling back to the end
    // makes it follow them again.
    bar->setValue(10);
    memo.addLine("neu");
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 10) << "a memo the user scrolled up stays where it is";

    bar->setValue(bar->maximum());
    memo.addLine("noch neuer");
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
}
