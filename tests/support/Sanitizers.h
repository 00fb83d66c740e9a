#pragma once
// What a fault a test provokes on purpose leaves behind, kept out of the sanitizers' reports.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    ~ThrownThroughQt()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    ThrownThroughQt(const ThrownThroughQt&) = delete;
    ThrownThroughQt& operator=(const ThrownThroughQt&) = delete;
};

}  // namespace testsupport
