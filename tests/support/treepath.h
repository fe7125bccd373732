#pragma once
// Finds a node of the contact tree by its path of labels, the way the tests name
// nodes ("Root/Family/Eve").

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

// The tree node at a path of labels such as "Root/Family/Eve", or an invalid index.
inline QModelIndex NodeAt(const QAbstractItemModel *model, const QString &path)
{
    QModelIndex current;
    for (const QString &label : path.split(QLatin1Char('/'))) {
        const QModelIndexList found =
            model->match(model->index(0, 0, current), Qt::DisplayRole, label, 1,
                         Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found.isEmpty())
            return {};
        current = found.first();
    }
    return current;
}

// The labels of the children of the node at path, in row order.
inline QStringList ChildLabelsAt(const QAbstractItemModel *model, const QString &path)
{
    const QModelIndex parent = NodeAt(model, path);
    QStringList labels;
    for (int row = 0; row < model->rowCount(parent); ++row)
        labels << model->index(row, 0, parent).data().toString();
    return labels;
}
