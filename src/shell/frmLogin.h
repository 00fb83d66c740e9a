#pragma once
#include "platform/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// The first window: takes a hand-over from the suite's main program, or lets a user
// log in and choose a post.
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

    void Form_Load() override;
    // True when the connection opened; shows the failure messages otherwise.
    bool ConnectDatabase(const QString& connection);

private:
    void showCentred();
};
