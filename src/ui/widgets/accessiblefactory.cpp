/*
 * Keeps a table from class name to creator and answers Qt's requests for accessible interfaces out
 * of it; the first registration installs the lookup.
 */
#include "accessiblefactory.h"

#include <QHash>

namespace {

QHash<QString, AccessibleFactory::Creator> &creators()
{
    static QHash<QString, AccessibleFactory::Creator> registry;
    return registry;
}

QAccessibleInterface *create(const QString &className, QObject *object)
{
    // Qt asks once per class of the object's ancestry, most derived first.
    const AccessibleFactory::Creator creator = creators().value(className);
    // Null for an unregistered name lets Qt go on to the base class's name.
    return creator ? creator(object) : nullptr;
}

void installOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(create);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void AccessibleFactory::add(const char *className, Creator creator)
{
    installOnce();
    creators().insert(QString::fromLatin1(className), creator);
}
