#pragma once
// A case that waits on a window manager or an input method forever would hold its program
// until ctest's limit, and the log would name no case. The watchdog ends the program once a
// case has run longer than QUILLON_CASE_LIMIT seconds, naming the case.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class CaseWatchdog : public ::testing::EmptyTestEventListener {
public:
    explicit CaseWatchdog(int seconds) : limit_(seconds)
    {
        thread_ = std::thread([this] { watch(); });
    }
    ~CaseWatchdog() override { stop(); }

    // Installs one for the program when QUILLON_CASE_LIMIT asks for it (gtest owns it then).
    static void InstallFromEnvironment()
    {
        const char* limit = std::getenv("QUILLON_CASE_LIMIT");
        const int seconds = limit ? std::atoi(limit) : 0;
        if (seconds > 0)
            ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(seconds));
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        ++started_;
        changed_.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        name_.clear();
        changed_.notify_all();
    }
    // Gone before the program ends: the leak checker that runs at exit stops every thread
    // still there, and one fewer is one fewer for it to trip on.
    void OnTestProgramEnd(const ::testing::UnitTest&) override { stop(); }

private:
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
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (name_.empty()) {
                changed_.wait(lock);
                continue;
            }
            const long started = started_;
            if (changed_.wait_for(lock, std::chrono::seconds(limit_), [&] { return stop_ || started_ != started || name_.empty(); }))
                continue;
            std::fprintf(stderr, "\n[  HUNG    ] %s: still running after %d s; the program ends here\n", name_.c_str(), limit_);
            std::fflush(stderr);
            std::fflush(stdout);
            std::_Exit(3);
        }
    }

    const int limit_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string name_;
    long started_ = 0;
    bool stop_ = false;
};

}  // namespace testsupport
