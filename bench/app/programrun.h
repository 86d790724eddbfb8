#pragma once
// The real program (src/app/tarnwick) started in a process of its own, as a
// user starts it, taking a user's steps through bench/app's outside hook
// (outsidehook.cpp, loaded with LD_PRELOAD; TARNWICK_OUTSIDE_STEPS says the
// steps). For the benchmarks of a start and of what first follows it: a main
// window made again inside the benchmark's own process starts warm, with the
// table engine's kept look-ups of the tables an earlier window closed, the
// toolkit's fonts and styles and the allocator's pages still there. The
// program and the hook are the build's own (TW_TARNWICK_PROGRAM and
// TW_OUTSIDE_HOOK, which bench/app/CMakeLists.txt defines). The display is
// the benchmark's: offscreen unless QT_QPA_PLATFORM names another. For a
// before-and-after comparison in one sitting, TARNWICK_PROGRAM and
// OUTSIDE_HOOK name another build's program and hook.

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <functional>
#include <string>

namespace tw::app::bench {

struct ProgramRun {
    bool ok = false;
    QString output;  // what went to standard error: the hook's lines among it

    // The number after `what` on the hook's last line of that step ("started"
    // or the step as given: "add:2090-01-02"), as in "took 12.5 ms"; -1 when
    // there is none.
    double Value(const QString& step, const QString& what) const
    {
        const QRegularExpression number(QStringLiteral("^outside: ") + QRegularExpression::escape(step)
                                        + QStringLiteral(": .*\\b") + QRegularExpression::escape(what)
                                        + QStringLiteral(" ([0-9.]+)"),
                                        QRegularExpression::MultilineOption);
        double value = -1;
        for (auto it = number.globalMatch(output); it.hasNext();)
            value = it.next().captured(1).toDouble();
        return value;
    }
    // The last lines of the output, for a benchmark's error.
    std::string Tail() const { return output.right(600).toStdString(); }
};

// The program on the user whose folders are configFolder and dataFolder,
// taking the steps ('|' between them); it closes itself after the last one.
inline ProgramRun RunProgram(const QString& configFolder, const QString& dataFolder, const QString& steps,
                             int timeoutSeconds = 300)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder);
    const QString hook = environment.value(QStringLiteral("OUTSIDE_HOOK"), QStringLiteral(TW_OUTSIDE_HOOK));
    environment.insert(QStringLiteral("LD_PRELOAD"), hook);
    environment.insert(QStringLiteral("TARNWICK_OUTSIDE_STEPS"), steps + QStringLiteral("|quit"));
    if (environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.setStandardOutputFile(QProcess::nullDevice());
    const QString tarnwick =
        environment.value(QStringLiteral("TARNWICK_PROGRAM"), QStringLiteral(TW_TARNWICK_PROGRAM));
    program.start(tarnwick, {});
    ProgramRun run;
    const bool finished = program.waitForStarted() && program.waitForFinished(timeoutSeconds * 1000);
    if (!finished)
        program.kill();
    program.waitForFinished();
    run.output = QString::fromLocal8Bit(program.readAllStandardError());
    // A step that could not be taken says so and closes the program.
    run.ok = finished && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0
             && !run.output.contains(QRegularExpression(QStringLiteral("^outside: .*closing$"),
                                                        QRegularExpression::MultilineOption))
             && run.output.contains(QLatin1String("outside: quit: "));
    return run;
}

// A schedule is made in a process of its own, this benchmark started again
// with TW_BENCH_MAKE saying what to make and the user's folders given: a
// main window made in the benchmark's own process would hold the program
// folder's one-copy lock for the rest of the run, and every program started
// on it would find another copy running and leave. True when the making
// ended well.
inline bool MakeInOwnProcess(const QString& what, const QString& configFolder, const QString& dataFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TW_BENCH_MAKE"), what);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder);
    QProcess maker;
    maker.setProcessEnvironment(environment);
    maker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    maker.setStandardOutputFile(QProcess::nullDevice());
    maker.start(QStringLiteral("/proc/self/exe"), {});
    return maker.waitForStarted() && maker.waitForFinished(-1) && maker.exitStatus() == QProcess::NormalExit
           && maker.exitCode() == 0;
}

// In the process MakeInOwnProcess started, makes what it was asked (make
// answers whether it did) and ends the process before any benchmark runs.
// Called from a static object's initialisation, before main.
inline bool MakeIfAsked(const std::function<bool(const std::string&)>& make)
{
    const char* what = std::getenv("TW_BENCH_MAKE");
    if (!what || !*what)
        return false;
    std::_Exit(make(what) ? 0 : 1);
}

}  // namespace tw::app::bench
