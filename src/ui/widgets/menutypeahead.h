#pragma once
// Typing while a menu is open moves to the first item whose caption starts with the
// letters typed so far (a pause of a second starts a new word); Return then chooses
// it as usual. For long lists without accelerators, such as a list of countries.

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QMenu;

class MenuTypeAhead : public QObject
{
    Q_OBJECT

public:
    // Watches `menu`, which owns this object.
    explicit MenuTypeAhead(QMenu *menu);

    static constexpr int pauseMs = 1000;
    // The letters typed so far.
    QString typed() const { return m_typed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool find(const QString &prefix);

    QMenu *m_menu;
    QString m_typed;
    QElapsedTimer m_sinceLast;
};
