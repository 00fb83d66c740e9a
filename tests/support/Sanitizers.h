#pragma once
// What a fault a test provokes on purpose leaves behind, kept out of the sanitizers' reports.
// The test code is compiled once for the plain and the sanitized programs: whether the leak
// checker is there is seen when the program runs (its entry points, weak, are null without it).

extern "C" {
void __lsan_disable() __attribute__((weak));
void __lsan_enable() __attribute__((weak));
}

namespace testsupport {

// While it lives, nothing this thread allocates is reported as leaked. For errors a test
// throws on purpose out of a handler: they cross Qt's event delivery, whose frames do not
// unwind (Qt is built without exception cleanup), so the event copies and accessibility
// entries made on the way are never freed before the application object's backstop
// catches the error. Only the deliberate throws of a test go inside it.
class ThrownThroughQt {
public:
    ThrownThroughQt()
    {
        if (__lsan_disable)
            __lsan_disable();
    }
    ~ThrownThroughQt()
    {
        if (__lsan_enable)
            __lsan_enable();
    }
    ThrownThroughQt(const ThrownThroughQt&) = delete;
    ThrownThroughQt& operator=(const ThrownThroughQt&) = delete;
};

}  // namespace testsupport
