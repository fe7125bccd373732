#pragma once
// A panel filled with one colour inside a thin frame, the page's sunken boxes around
// the conversation, the message box, the contact tree and the search box.

#include <QColor>
#include <QString>
#include <QWidget>

class BevelPanel : public QWidget
{
    Q_OBJECT

public:
    explicit BevelPanel(const QColor &fill, QWidget *parent = nullptr);

    static QColor frameColor() { return {127, 157, 185}; }
    // A caption in the middle, seen only where no child covers the panel.
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QColor m_fill;
    QString m_caption;
};
