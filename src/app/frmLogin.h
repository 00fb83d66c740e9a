#pragma once
#include "platform/widgets/Form.h"
#include "shell/CurrentUser.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <vector>

// One post the user may take: the ten CurrentUser fields of that post.
using PostChoice = CurrentUserInfo;

// The first window: takes a hand-over from the suite's main program, or lets a user
// log in and choose a post. Shown again, modally, to switch user (Tag "切换").
class frmLogin : public Form {
    QUILLON_FORM(frmLogin)
public:
    frmLogin();

    QLineEdit* TxtUser;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* Label2;
    QListWidget* List1;
    QLabel* Label1;
    // "切换" while switching user.
    QString Tag;
    // The post of each item of List1, at the item's index.
    std::vector<PostChoice> PostList;

    void Form_Load() override;
    void Form_Unload() override;
    // True when the connection opened; shows the failure messages otherwise.
    bool ConnectDatabase(const QString& connection);

    void cmdOK_Click();
    void cmdCancel_Click();
    void List1_DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void showCentred();
    // The user is in: at the first login the main window comes up with the user's rights.
    void finishLogin();
    bool loggedIn_ = false;
};

// The built-in super-user (settings of section "Quillon"; never shown or logged).
QString SuperUserName();
QString SuperUserPassword();
