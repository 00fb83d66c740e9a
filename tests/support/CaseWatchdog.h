#pragma once
// A case that waits on a window manager or an input method forever would hold its program
// until ctest's limit, and the log would name no case. A case that has made no progress for
// QUILLON_CASE_LIMIT seconds has hung: a wait on another process (support/Waits.h) then
// gives up, failing the case, which ends as any failed case does; a case that still makes no
// progress a while later (stuck where no wait looks) ends the program, naming the case, the
// last progress it made and what it was waiting for. A case that is only long goes on:
// progress is each key, click or input-method event the windows get, each window shown, and
// whatever a test or helper reports with CaseProgress (a gesture played, a wait that ended,
// a window judged). Waiting is no progress.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QString>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

namespace testsupport {

namespace watchdog {
using Clock = std::chrono::steady_clock;
struct Beat {
    std::mutex mutex;
    Clock::time_point at = Clock::now();
    QString what;
    const char* kind = "";
    // The case's longest wait without progress so far, and the progress it followed.
    Clock::duration longest{};
    QString longestAfter;
    // What the case waits for now, if it waits: named when it hangs.
    QString waiting;
    // Once a wait saw the case make no progress for the limit, every later wait of the case
    // gives up at once.
    bool stalled = false;
    // The case limit in seconds; 0 when no watchdog watches.
    std::atomic<int> limit{0};
};
inline Beat& Last()
{
    static Beat beat;
    return beat;
}
// Cheap enough for every key: a lock and a shared string, no formatting.
inline void Note(const char* kind, const QString& what)
{
    Beat& b = Last();
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (now - b.at > b.longest) {
        b.longest = now - b.at;
        b.longestAfter = QString::fromLatin1(b.kind) + b.what;
    }
    b.at = now;
    b.kind = kind;
    b.what = what;
}
// Starts a case's account afresh.
inline void Restart(const QString& what)
{
    Beat& b = Last();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.at = Clock::now();
    b.kind = "";
    b.what = what;
    b.longest = {};
    b.longestAfter.clear();
    b.waiting.clear();
    b.stalled = false;
}
// Whether the case has made no progress for the limit: a wait on another process then gives
// up. False where no watchdog watches (the wait then goes on until it ends).
inline bool Stalled()
{
    Beat& b = Last();
    const int limit = b.limit.load();
    if (limit <= 0)
        return false;
    std::lock_guard<std::mutex> lock(b.mutex);
    if (!b.stalled && Clock::now() - b.at >= std::chrono::seconds(limit))
        b.stalled = true;
    return b.stalled;
}
// Names what the case waits for now (empty: nothing); no progress in itself.
inline void WaitingFor(const QString& what)
{
    Beat& b = Last();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.waiting = what;
}
// Names what the case waits for while it lives (no progress in itself).
class Waiting {
public:
    explicit Waiting(const QString& what)
    {
        Beat& b = Last();
        std::lock_guard<std::mutex> lock(b.mutex);
        was_ = b.waiting;
        b.waiting = what;
    }
    ~Waiting()
    {
        Beat& b = Last();
        std::lock_guard<std::mutex> lock(b.mutex);
        b.waiting = was_;
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

private:
    QString was_;
};
}  // namespace watchdog

// A step of the case done: the watchdog counts the case's time without progress from here.
inline void CaseProgress(const QString& what) { watchdog::Note("", what); }

namespace watchdog {
// The case running, where a crash handler may read it (no allocation there).
inline char* Running()
{
    static char name[512] = "";
    return name;
}
inline void OnCrash(int sig)
{
    char line[640] = "\n[  CRASHED ] ";
    std::strncat(line, Running(), 512);
    std::strcat(line, sig == SIGSEGV ? ": segmentation fault\n" : sig == SIGABRT ? ": aborted\n" : ": a fatal signal\n");
    (void)!::write(2, line, std::strlen(line));
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
// Names the case a crash ends, where no other handler (a sanitizer's) has the signal.
inline void NameTheCaseOnACrash()
{
    for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_DFL && !(now.sa_flags & SA_SIGINFO))
            std::signal(sig, OnCrash);
    }
}
}  // namespace watchdog

class CaseWatchdog : public ::testing::EmptyTestEventListener {
public:
    explicit CaseWatchdog(int seconds) : limit_(seconds)
    {
        watchdog::Last().limit = seconds;
        thread_ = std::thread([this] { watch(); });
    }
    ~CaseWatchdog() override { stop(); }

    // Installs one for the program when QUILLON_CASE_LIMIT asks for it (gtest owns it then),
    // with the application's input as progress.
    static void InstallFromEnvironment()
    {
        // Line by line, so that a crash keeps what the program printed up to it (the case
        // it ran); ctest reads the output through a pipe, which would hold it in a buffer.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        watchdog::NameTheCaseOnACrash();
        const char* limit = std::getenv("QUILLON_CASE_LIMIT");
        const int seconds = limit ? std::atoi(limit) : 0;
        if (seconds <= 0)
            return;
        if (qApp)
            qApp->installEventFilter(new InputSeen(qApp));
        ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(seconds));
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        if (info.value_param())
            name_ += std::string(" (") + info.value_param() + ")";
        std::strncpy(watchdog::Running(), name_.c_str(), 511);
        started_at_ = watchdog::Clock::now();
        watchdog::Restart(QStringLiteral("the case started"));
        changed_.notify_all();
    }
    // A case that waited long without progress is named, so a wait creeping up towards the
    // limit is seen before it ends a case (scripts/failed-cases.py --times lists them).
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        watchdog::Note("", QStringLiteral("the case ended"));
        std::lock_guard<std::mutex> lock(mutex_);
        watchdog::Beat& b = watchdog::Last();
        std::lock_guard<std::mutex> beat(b.mutex);
        const auto longest = std::chrono::duration_cast<std::chrono::milliseconds>(b.longest).count();
        if (longest * 3 > limit_ * 1000LL)
            std::printf("[  QUIET   ] %s: %.1f s without progress, after %s (the limit: %d s)\n", name_.c_str(), longest / 1000.0,
                        b.longestAfter.toUtf8().constData(), limit_);
        name_.clear();
        changed_.notify_all();
    }
    // Gone before the program ends: the leak checker that runs at exit stops every thread
    // still there, and one fewer is one fewer for it to trip on.
    void OnTestProgramEnd(const ::testing::UnitTest&) override { stop(); }

private:
    // Input the windows get is the case moving on: keys, clicks, an input method's text,
    // a window shown.
    class InputSeen : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            const char* kind = nullptr;
            switch (e->type()) {
            case QEvent::KeyPress: kind = "a key to "; break;
            case QEvent::MouseButtonPress: kind = "a click on "; break;
            case QEvent::InputMethod: kind = "input-method text to "; break;
            case QEvent::Show:
                if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                    kind = "a window shown: ";
                break;
            default: break;
            }
            if (kind)
                watchdog::Note(kind, watched->objectName().isEmpty() ? QString::fromLatin1(watched->metaObject()->className())
                                                                     : watched->objectName());
            return false;
        }
    };

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void watch()
    {
        using namespace std::chrono;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (name_.empty()) {
                changed_.wait(lock);
                continue;
            }
            watchdog::Clock::time_point last;
            QString what, waiting;
            const char* kind;
            {
                watchdog::Beat& b = watchdog::Last();
                std::lock_guard<std::mutex> beat(b.mutex);
                last = b.at;
                what = b.what;
                kind = b.kind;
                waiting = b.waiting;
            }
            // The waits give up at the limit and the case ends as a failed one; the program
            // ends only where the case is stuck beyond them.
            const auto deadline = last + seconds(limit_ + Grace());
            if (watchdog::Clock::now() < deadline) {
                // Wakes at the deadline the last progress sets (or as the case ends), then
                // looks again: progress made meanwhile moves it on.
                changed_.wait_until(lock, deadline, [&] { return stop_ || name_.empty(); });
                continue;
            }
            const auto into = duration_cast<seconds>(last - started_at_).count();
            const auto running = duration_cast<seconds>(watchdog::Clock::now() - started_at_).count();
            std::fprintf(stderr,
                         "\n[  HUNG    ] %s: no progress for %d s (running %lld s); the last, %lld s into the case: %s%s;%s%s "
                         "the program ends here\n",
                         name_.c_str(), limit_ + Grace(), static_cast<long long>(running), static_cast<long long>(into), kind,
                         what.toUtf8().constData(), waiting.isEmpty() ? "" : " waiting for ", waiting.toUtf8().constData());
            std::fflush(stderr);
            std::fflush(stdout);
            std::_Exit(3);
        }
    }

    // How long a case whose waits gave up has to end on its own.
    int Grace() const { return qMax(10, limit_ / 4); }

    const int limit_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string name_;
    watchdog::Clock::time_point started_at_;
    bool stop_ = false;
};

}  // namespace testsupport
