#pragma once
#include <QMainWindow>
#include <QMdiArea>

// The main window: the menu of every settings window, child windows in its client area.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The one main window, created on first use.
    static MDIForm1* instance();
    static bool exists();

    QMdiArea* mdiArea() const { return area_; }

    ~MDIForm1() override;

protected:
    MDIForm1();

private:
    QMdiArea* area_;
};
