#include <QApplication>
#include <cstdio>

#include "app/Program.h"

int main(int argc, char** argv)
{
    /* Without a display Qt would abort with a message few users understand. */
    if (const QString problem = missingDisplayMessage(); !problem.isEmpty()) {
        std::fputs(problem.toLocal8Bit().constData(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    return RunProgram(app);
}
