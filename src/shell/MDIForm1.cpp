/*
 * Keeps the single main window in a QPointer, which resets itself when the window is deleted on
 * close. instance then builds a new window. Each window registers its MDI area with SetMdiArea and
 * clears it when destroyed.
 */
#include "shell/MDIForm1.h"

#include "shell/WindowHost.h"

#include <QPointer>

namespace {
QPointer<MDIForm1>& slot()
{
    static QPointer<MDIForm1> p;
    return p;
}
}  // namespace

MDIForm1* MDIForm1::instance()
{
    if (!slot())
        slot() = new MDIForm1;
    return slot();
}

bool MDIForm1::exists() { return !slot().isNull(); }

MDIForm1::MDIForm1()
{
    setObjectName(QStringLiteral("MDIForm1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Quillon"));
    area_ = new QMdiArea(this);
    area_->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(area_);
    SetMdiArea(area_);
}

MDIForm1::~MDIForm1() { SetMdiArea(nullptr); }
