#pragma once
// How windows are shown: as child windows of the main window (when there is one)
// or as separate windows; one instance per window class.
#include "platform/widgets/Form.h"

#include <QMdiArea>
#include <QPointer>
#include <functional>

enum class Placement { Child, Separate };

// The main window's client area, registered by the main window. Child windows are
// maximised only where they ask to be, and bringing one forward keeps the others inside.
void SetMdiArea(QMdiArea* area);
void KeepInsideArea(QMdiArea* area);
QMdiArea* MdiArea();

// The open instance of a window class (by its object name), or null.
Form* OpenInstance(const QString& className);

// The open instance of a window class, or a new one from make that is its instance
// from now on; nothing is shown (a window that its caller fills before showing it).
Form* InstanceOf(const QString& className, const std::function<Form*()>& make);

// Shows a window created by make, or brings its open instance forward.
Form* ShowForm(const QString& className, Placement placement, const std::function<Form*()>& make);

template <class T>
T* OpenForm(Placement placement = Placement::Child)
{
    return static_cast<T*>(ShowForm(T::ClassName(), placement, [] { return new T; }));
}

// Closes every child window of the main window without questions, and the separate
// windows whose property "closesWithChildWindows" is true (pickers of those windows).
void CloseChildWindows();
// Every open window shown through ShowForm.
QList<Form*> OpenForms();
