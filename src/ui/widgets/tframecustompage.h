#pragma once
// The base of the main window's pages: a white page that fills the content area and
// can take the focus.

#include <QWidget>

class TFrameCustomPage : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameCustomPage(QWidget *parent = nullptr);
};
