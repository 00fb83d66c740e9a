#pragma once
// The demo company with the program's folder set up, for the windows whose saves ask whether
// what they name is still there and in force (departments, posts, staff members).
#include "support/Fixture.h"
#include "support/Gestures.h"

#include "platform/program/Shell.h"
#include "platform/widgets/TreeView.h"

#include <QDir>

#include <functional>

namespace testsupport {

class InForceTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        // The seal register keeps its pictures' working files under the program's folder.
        QDir().mkpath(tempPath("app"));
        SetAppPath(tempPath("app"));
    }
    void TearDown() override
    {
        SetAppPath(QString());
        DbTest::TearDown();
    }

public:
    using DbTest::dbPath;
    using DbTest::exec;
    using DbTest::modal;
    using DbTest::msgs;
    using DbTest::rows;
    template <class W>
    void modally(W* w, const std::function<void(W*)>& body)
    {
        inModal<W>(w, [&](W* shown) {
            Activate(shown);
            body(shown);
        });
    }
    QString dump(const QString& table)
    {
        QStringList out;
        for (const Db::Row& r : rows("select * from " + table + " order by 1")) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << r.value(i).toString();
            out << cells.join('|');
        }
        return out.join('\n');
    }
};

// Chooses a tree's node by key as a click does.
inline void PickNode(TreeView* tree, const QString& key)
{
    Node* n = tree->NodeByKey(key);
    ASSERT_NE(n, nullptr) << key.toStdString();
    tree->setSelectedItem(n);
    ClickNode(tree, n);
}

}  // namespace testsupport
