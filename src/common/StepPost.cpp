#include "common/StepPost.h"

#include "platform/db/Db.h"

bool PostOfDepartment(const QString& post, const QString& department)
{
    return Db::Exists(QStringLiteral("SELECT 岗位代号 FROM 岗位信息new WHERE 岗位代号 = ? AND 职能部门代号 = ?"), {post, department});
}
