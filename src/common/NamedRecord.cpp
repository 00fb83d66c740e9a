#include "common/NamedRecord.h"

#include "platform/Db.h"

bool RecordExists(Record record, const QString& code)
{
    switch (record) {
    case Record::Subject:
        return Db::Exists(QStringLiteral("select 1 from 财务科目 where 科目代号=?"), {code});
    case Record::Department:
        return Db::Exists(QStringLiteral("select 1 from 职能部门new where 职能部门编号=?"), {code});
    case Record::Post:
        return Db::Exists(QStringLiteral("select 1 from 岗位信息new where 岗位代号=?"), {code});
    case Record::Office:
        return Db::Exists(QStringLiteral("select 1 from 设置管理处 where GYD_DH=?"), {code});
    }
    return false;
}

QString NoSuchRecord(Record record, const QString& label, const QString& code)
{
    const char* what = "";
    switch (record) {
    case Record::Subject: what = "会计科目"; break;
    case Record::Department: what = "部门"; break;
    case Record::Post: what = "岗位"; break;
    case Record::Office: what = "管理处"; break;
    }
    return label + QStringLiteral("“") + code + QStringLiteral("”不是") + QString::fromUtf8(what) +
           QStringLiteral("，请重新确定") + label;
}
