#pragma once
// The hint of the information picture of the message center: a picture at the left and the
// hint's lines beside it, hanging below the picture with its right edge under the picture's.

#include "ui/widgets/hintwindow.h"

#include <QImage>
#include <QStringList>

class InfoHintWindow : public HintWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit InfoHintWindow(QWidget *parent = nullptr);

    // `data` holds the information picture's widget (a QWidget *): the rectangle is moved
    // left so that its right edge lies at that widget's width.
    QRect calcHintRect(int maxWidth, const QString &hint, const QVariant &data) override;

    QStringList lines() const { return m_lines; }
    // The 16 x 16 picture drawn at the left.
    static QImage picture(qreal devicePixelRatio = 1.0);

protected:
    void paintHint(QPainter &painter) override;

private:
    QStringList m_lines;
    int m_lineHeight = 0;
};
