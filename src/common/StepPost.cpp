/*
 * Checks and refusal texts for a step's department and post. It reads the post table 岗位信息new
 * directly and asks the lapse helpers, LapsedDepartments and LapsedIn, whether the chosen records
 * are still in force, then words the refusal.
 */
#include "common/StepPost.h"

#include "common/CodeNameText.h"
#include "common/StoredReferences.h"
#include "platform/db/Db.h"

bool PostOfDepartment(const QString& post, const QString& department)
{
    // Matches code and department with no end condition, so an ended post still counts.
    return Db::Exists(QStringLiteral("SELECT 岗位代号 FROM 岗位信息new WHERE 岗位代号 = ? AND 职能部门代号 = ?"), {post, department});
}

QString DepartmentNotOffered(const QString& department)
{
    const QVector<LapsedDepartment> lapsed = LapsedDepartments({department});
    // If nothing lapsed, the department is offered and the result is empty.
    return lapsed.isEmpty() ? QString() : LapsedText(lapsed) + QStringLiteral("，请重新选择部门！");
}

QString PostNotOffered(const QString& postText)
{
    return QStringLiteral("岗位“") + postText + QStringLiteral("”不在所选部门的岗位列表中，请重新选择岗位！");
}

QString PostNotInForce(const QString& table, const QString& postColumn, const QString& post, const QString& department,
                       bool ended)
{
    QHash<QString, QString> under;
    // With a department, the post is mapped to it and given to LapsedIn beside the stored row.
    if (!department.isEmpty())
        under.insert(post, department);
    QVector<LapsedRecord> lapsed = LapsedIn(table, {StoredRow{{postColumn, post}}}, under);
    if (!ended)
        lapsed.removeIf([](const LapsedRecord& r) { return r.lapse == Lapse::Ended; });
    return lapsed.isEmpty() ? QString() : LapsedRecordsText(lapsed) + QStringLiteral("，请重新选择岗位！");
}

QString PostNotOfDepartment(const QString& post, bool listed)
{
    const QVector<Db::Row> rows = Db::Query(QStringLiteral("SELECT 岗位名称 FROM 岗位信息new WHERE 岗位代号 = ?"), {post});
    // No stored row means the post is reported as Gone, without a name.
    if (rows.isEmpty())
        return LapsedRecordsText({LapsedRecord{Record::Post, post, QString(), Lapse::Gone}});
    if (listed)
        return LapsedRecordsText({LapsedRecord{Record::Post, post, Db::Text(rows.first(), QStringLiteral("岗位名称")), Lapse::Moved}});
    // A post never listed is named with its code and name and reported as not the department's.
    return QStringLiteral("岗位“") + CodeNameText(post, Db::Text(rows.first(), QStringLiteral("岗位名称"))) +
           QStringLiteral("”不属于所选部门");
}
