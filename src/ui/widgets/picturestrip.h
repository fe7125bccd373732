#pragma once
// A picture stretched over the whole widget: the thin coloured strips along the
// windows' edges and the blue head of the welcome window and the dialogs.

#include <QImage>
#include <QString>
#include <QWidget>

class PictureStrip : public QWidget
{
    Q_OBJECT

public:
    // `picture` names one of the strips: "strip-top", "strip-bottom", "window-head".
    PictureStrip(const QString &picture, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString m_picture;
    QImage m_cache;
};
