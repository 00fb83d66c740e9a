#pragma once
#include <QAction>
#include <QMainWindow>
#include <QMdiArea>

class BannerStrip;

// The pictures compiled into the program (banner, login window, icon).
void InitPictures();

// The main window: the menu of every settings window, child windows in its client area.
// Every menu item is a QAction whose objectName is its control name.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The one main window, created on first use.
    static MDIForm1* instance();
    static bool exists();

    QMdiArea* mdiArea() const { return area_; }
    BannerStrip* Picture1 = nullptr;

    // Every menu item (level 1 menus, commands, separators) in menu order.
    const QList<QAction*>& MenuItems() const { return items_; }
    // The menu item with this control name, or null.
    QAction* MenuItem(const QString& name) const;

    // Turns the menu commands on and off by the rights of the current post in the program Memo.
    void 权限设置(const QString& Memo);
    // After every login: the built-in super-user gets every command, anyone else the
    // rights of the chosen post.
    void ApplyLoginRights();

    // Runs a menu command as a click on it would.
    void RunCommand(const QString& name);

    // Shows the urgency time bands as a menu command would; no command is bound to it.
    void Show紧急程度时间段设置();

    ~MDIForm1() override;

protected:
    MDIForm1();
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenu();
    void openWindow(const QString& command);
    bool commandUsable(const QString& command) const;
    void closeWindowsWithoutRights();
    void 注销_Click();
    void 其它模块_Click();
    void 联系我们_Click();
    void renewBackground();

    QMdiArea* area_;
    QList<QAction*> items_;
    bool loaded_ = false;
};
