#pragma once
// The hint of the advertisement banner: the banner's title in bold and, under a line, its
// target address beside a bold "Target".

#include "ui/widgets/hintwindow.h"

class BannerHintWindow : public HintWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit BannerHintWindow(QWidget *parent = nullptr);

    // `hint` is the title, a line break and the target. Without a target only the title row
    // is shown; without a title only the target row.
    QRect calcHintRect(int maxWidth, const QString &hint, const QVariant &data) override;

    QString titleText() const { return m_title; }
    QString targetText() const { return m_target; }

protected:
    void paintHint(QPainter &painter) override;

private:
    QString m_title;
    QString m_target;
    int m_labelWidth = 0;
    int m_rowHeight = 0;
};
