#pragma once
// The groups window: groups (left), their menu rights per program (middle) and
// their posts (right).
#include "common/DepartmentTree.h"
#include "common/ShownRecord.h"
#include "platform/db/Db.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVector>

// One node of the program tree: what the node stands for in ApplicationModule.
struct ModuleNodeRecord {
    QString name;        // Name
    QString moduleId;    // ApplicationModuleID, the node's text
    QString program;     // Memo; empty when Null
    QString parentName;  // SuperiorModuleID; empty for a program
};

class frmRole : public Form {
    QUILLON_FORM(frmRole)
public:
    frmRole();

    // Groups
    QGroupBox* Frame1;
    QListWidget* List1;
    QFrame* Picture1;
    QLineEdit* Text1;  // group code
    QLineEdit* Text2;  // group name
    QLineEdit* Text4;  // file level
    QPlainTextEdit* Text3;  // policy description
    QPushButton* Command1;  // 新增 / 取消
    QPushButton* Command2;  // 确定
    QPushButton* Command3;  // 删除
    QPushButton* Command4;  // 退出

    // Programs and menu commands
    QLabel* Label5;
    TreeView* TreeView1;

    // Posts of the group
    QGroupBox* Frame2;
    TreeView* TreeView2;
    QListWidget* List3;
    QFrame* Picture2;
    QLineEdit* Text5;
    QPushButton* Command8;  // 定位
    QPushButton* Command5;  // 添加
    QPushButton* Command6;  // 取消
    QPushButton* Command7;  // 保存

    StatusBar* StatusBar2;

    // Roles of a List1 entry.
    static constexpr int UniqueIdRole = Qt::UserRole;
    static constexpr int GroupIdRole = Qt::UserRole + 1;

    void Form_Load() override;
    void Form_Resize() override;

    void LoadGroupList();
    void List1_Click();
    void Command1_Click();
    void Command2_Click() { SaveGroup(); }
    void SaveGroup();
    void Command3_Click();

    // withRights: the chosen group's rights are read with the tree and ticked on it.
    void BuildModuleTree(bool withRights = false);
    void 权限();
    void SaveGroupPrivilege(const QString& name, const QString& program, bool granted);
    void TreeView1_NodeCheck(Node* node);
    void TreeView1_MouseUp(Qt::MouseButton button);
    void TreeView1_Rename();
    // The record of a node of TreeView1 (null for a node the window did not add).
    const ModuleNodeRecord* ModuleRecord(const Node* node) const;

    void 对应岗位();
    void 添加岗位信息(const QString& departmentKey) { departments.添加岗位信息(departmentKey); }
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();

    // The padded post entry of List3, from its three fields (holder field with its "·").
    static QString PostEntryText(const QString& postField, const QString& departmentField, const QString& holderField);
    // A field followed by blanks up to width, counting two per character.
    static QString PadField(const QString& field, int width);

private:
    bool adding() const;
    // The entry the user chose: current and selected (the focus alone makes an entry current).
    QListWidgetItem* chosenItem() const;
    bool groupSelected() const { return chosenItem() != nullptr; }
    void listChoiceChanged();
    QString selectedGroupId() const;
    void selectGroupRow(int row);
    void untickAll(TreeView* tree);
    void showGroupRow();
    // The chosen group was deleted at another console: says so and shows the list again.
    void groupGone();
    void showGroup(const QListWidgetItem* item);
    // Reads the program tree again and ticks the chosen group's rights on it.
    void rebuildModuleTree();
    QVector<Db::Row> readRights() const;
    void tickRights(const QVector<Db::Row>& rows);
    void removeModuleNode(Node* node);
    void addModuleNode(Node* parent, const QString& key, const QString& text, const ModuleNodeRecord& record);
    bool moduleNameShown(const QString& text, const QString* program) const;
    void addPostEntry(const QString& postField, const QString& departmentField, const QString& holderField,
                      const QString& departmentCode = QString());
    // The refusal for the listed posts, other than those held, that are gone, ended or moved.
    QString lapsedPosts(const QSet<QString>& held) const;

    DepartmentTree departments;
    QVector<Node*> moduleNodes_;
    QVector<ModuleNodeRecord> moduleRecords_;
    QHash<const Node*, int> moduleIndex_;
    QVariant shownGroup_;  // UniqueID of the group the boxes, ticks and posts show
    ShownRecord shown;
};
