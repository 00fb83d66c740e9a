#pragma once
#include <QString>
#include <QStringList>

// The logged-in user and the chosen post.
struct CurrentUserInfo {
    QString UserCode;
    QString UserName;
    QString DeptCode;
    QString DeptName;
    QString PostCode;
    QString PostName;
    QString DeptCategoryCode;
    QString DeptCategoryName;
    QString PostCategoryCode;
    QString PostCategoryName;

    // The ten fields in their hand-over order.
    void setFields(const QStringList& fields);
    QStringList fields() const;
};

extern CurrentUserInfo CurrentUser;
