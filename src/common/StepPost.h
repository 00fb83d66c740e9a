#pragma once
// A step of a path names a department and one of its posts. What belongs together is
// stored together, whatever brought the post to the step: typed, pasted, or picked from a
// list that another administrator changed since it was read.
#include "common/DepartmentsInForce.h"

#include <QString>

// True when the post is stored as one of the department's posts (an ended one included):
// checked inside the transaction that writes the step.
bool PostOfDepartment(const QString& post, const QString& department);

// A step's department, however it reached the box, is one its tree offers now. The refusal
// for one it does not ("部门“6 市场拓展部”已终止，请重新选择部门！"); empty when it does.
// Asked inside the transaction that writes the step.
QString DepartmentNotOffered(const QString& department);

// A step's post in force and, where department is given, still the department's: the refusal
// for one gone, ended or moved to another department since the list was read ("岗位“31 财务部
// 经理”已终止，请重新选择岗位！"), empty when it is. Asked inside the transaction that writes
// the step, through the references declared for the step's table. Where ended is false an
// ended post passes: the window asked the user about it before the transaction.
QString PostNotInForce(const QString& table, const QString& postColumn, const QString& post, const QString& department,
                       bool ended = true);

// Why a post is not one of the department's posts now, naming it: "岗位“41 工程部经理”已调至
// 其他部门" for one the department's list offered when it was read (or a step held), stored
// under another department since; "岗位“41 工程部经理”不属于所选部门" for one the user chose
// beside a department it was never listed under; "岗位“41”已被删除" for one no longer stored.
// The window adds what it did not do.
QString PostNotOfDepartment(const QString& post, bool listed = true);

// The refusal for a post the department's post list does not offer.
QString PostNotOffered(const QString& postText);
