#pragma once
// The child windows of a document name, as the document hub opens them. The hub
// builds what each child takes (tags, heading caption, buttons) and calls the opener;
// each opener is bound in DocumentHubChildren.cpp by one line once its window exists.
// An opener whose window is not in the program yet opens nothing and returns false.
#include <QString>

class QWidget;

// The routing window (shown without blocking).
struct RouteWindowHandOver {
    QString number;      // the window's own tag: 文件编号, trimmed
    QString kindTag;     // tag of its heading Label1(0): "0" multi-level, "1" single-level
    QString heading;     // caption of Label1(0): number + " " + name + "  多级流转" / "  单级流转"
    bool stepButtons = true;     // Command32(0) and Command32(1) enabled (multi-level)
    bool fixStepNumber = false;  // single-level: Text14 shows "1" and is disabled
};

// The using-departments window (modal): Label1's caption and tag.
struct UsingDepartmentsHandOver {
    QString heading;  // Label1 caption: the document name as shown, untrimmed
    QString number;   // Label1 tag: the 文件编号 as shown
};

// The seal-use window (modal): its own tag; its Picture1 tag stays empty.
struct SealUseHandOver {
    QString number;  // 文件编号
};

// The page-template window (modal, maximised): its tag and Label1's caption.
struct PageTemplateHandOver {
    qint64 nameId = 0;  // XZ文件名称.ID of the shown name
    QString heading;    // Label1 caption: the document name
};

namespace DocumentHubChildren {
bool OpenRouteWindow(QWidget* hub, const RouteWindowHandOver& handOver);
bool OpenUsingDepartmentsWindow(QWidget* hub, const UsingDepartmentsHandOver& handOver);
bool OpenSealUseWindow(QWidget* hub, const SealUseHandOver& handOver);
bool OpenPageTemplateWindow(QWidget* hub, const PageTemplateHandOver& handOver);
}  // namespace DocumentHubChildren
