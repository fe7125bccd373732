#pragma once
// A control that shows one GIF image at its natural size and plays its frames in a loop:
// the picture is painted at (0,0) in the control's own size, which a load sets to the
// image's logical screen.

#include "banners/gifanimation.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class QIODevice;

class GIFControl : public QWidget
{
    Q_OBJECT

public:
    explicit GIFControl(QWidget *parent = nullptr);

    // Reads the whole stream and shows its image: 0 on success, 1 on any failure, after
    // which the image shown before stays and keeps playing.
    int LoadFromStream(QIODevice &stream);

    int frameCount() const { return m_animation.frameCount(); }
    int currentFrame() const { return m_animation.currentFrame(); }
    // Runs while an image of two or more frames is shown.
    const QTimer &animationTimer() const { return m_timer; }
    // The composed picture, as it is painted; null before the first load.
    QImage composedPicture() const;

signals:
    // A left click on the control.
    void clicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void advance();
    void scheduleNextFrame();

    GIFAnimation m_animation;
    QTimer m_timer;
    bool m_pressed = false;
};
