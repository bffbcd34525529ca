#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "cli/Cli.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    /* From the bytes of the command line: a name is checked against what it decodes to. */
    const cli::CommandLine line = cli::commandLine(argc, argv);
    const int code = cli::run(line.args, out, err, {}, line.unconvertible);
    out.flush();
    err.flush();
    return code;
}
