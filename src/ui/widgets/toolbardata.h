#pragma once
// One page of a page tool bar: the item's caption and the widget the item shows. Making one
// hides its page; the tool bar's owner shows it when the item is selected.

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QWidget>

struct ToolBarData {
    ToolBarData(const QString &caption, QWidget *page) : caption(caption), page(page)
    {
        if (page)
            page->hide();
    }

    QString caption;
    QPointer<QWidget> page;
};

Q_DECLARE_METATYPE(ToolBarData *)
