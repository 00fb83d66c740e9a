#pragma once
// Base of every window of the program. Form_Load runs once, when the window is
// first shown (or loaded explicitly); sizes are in twips. A window may live in a
// sub-window of the main window; frame() is then the widget that is positioned.
#include <QWidget>

class QShortcut;

// Gives a window class the name it is known by (its object name and its key in the
// table of open windows); classes with non-ASCII names cannot carry Q_OBJECT.
#define QUILLON_FORM(name) \
public:                    \
    static QString ClassName() { return QStringLiteral(#name); }

// The property that marks the scrolling content of a sub-window fitted to the main
// window's area; the form inside it is framed by that sub-window.
inline constexpr const char* kFittedContent = "fittedContent";
// The property of the control (a grid, a list) that gives up height, down to the least
// height the property holds in pixels, when its child window is taller than the main
// window's area: what is below it moves up, and the window scrolls only past that.
inline constexpr const char* kGivesUpHeight = "givesUpHeight";

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Runs Form_Load once, guarded.
    void Load();
    bool isLoaded() const { return loaded_; }
    // Closed for good (its deletion may still be pending).
    bool isUnloaded() const { return unloaded_; }

    void setCaption(const QString& caption) { setWindowTitle(caption); }
    QString Caption() const { return windowTitle(); }
    // Outer size of the window in twips (the sub-window frame when in the main window).
    void setTwipsSize(double width, double height);
    // What a standard window frame takes of the outer size: its two side borders, and
    // the caption with the top and bottom borders.
    static constexpr double kFrameWidthTwips = 120;
    static constexpr double kFrameHeightTwips = 390;
    double Width() const;
    double Height() const;
    double Left() const;
    double Top() const;
    void Move(double left, double top);
    // Inner (client) size in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;

    // The widget that is the window on screen: the sub-window or the form itself.
    QWidget* frame() const;
    // Closes the window (its sub-window too); Form_QueryUnload may refuse.
    void Unload();
    // Brings the window to the front.
    void BringToFront();
    // A fixed border without minimise and maximise buttons; set in the constructor,
    // applied when the window is shown.
    void setFixedBorder(bool on = true) { fixedBorder_ = on; }
    bool FixedBorder() const { return fixedBorder_; }

    // A window of the program keeps the name its class has.
    virtual void Form_Load() {}
    virtual void Form_Resize() {}
    // Set cancel to keep the window open.
    virtual void Form_QueryUnload(bool& cancel) { Q_UNUSED(cancel); }
    virtual void Form_Unload() {}

signals:
    void Loaded();
    void Unloaded();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void closeByKeys();

    QShortcut* closeKeys_ = nullptr;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool fixedBorder_ = false;
    bool fitQueued_ = false;
};
