#pragma once
// Asks for one line of text in a small modal window shown through ShowModal, so
// tests can type into it. Controls: Label1 (the prompt), Text1, Command1 "确定",
// Command2 "取消".
#include <QString>

// The typed text on 确定; empty text on 取消 or when the window is closed.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());
