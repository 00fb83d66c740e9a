/*
 * Holds the one process-wide current user. setFields fills the ten fields in hand-over order and
 * clears any field the list does not reach. fields returns them in that same order.
 */
#include "shell/CurrentUser.h"

CurrentUserInfo CurrentUser;

void CurrentUserInfo::setFields(const QStringList& f)
{
    QString* fieldSlots[] = {&UserCode, &UserName, &DeptCode, &DeptName, &PostCode, &PostName,
                        &DeptCategoryCode, &DeptCategoryName, &PostCategoryCode, &PostCategoryName};
    for (int i = 0; i < 10; ++i)
        *fieldSlots[i] = i < f.size() ? f[i] : QString();
}

QStringList CurrentUserInfo::fields() const
{
    return {UserCode, UserName, DeptCode, DeptName, PostCode, PostName,
            DeptCategoryCode, DeptCategoryName, PostCategoryCode, PostCategoryName};
}
