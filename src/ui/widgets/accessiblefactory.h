#pragma once
// Gives Qt's accessibility the interfaces of the controls that paint themselves, so a
// screen reader hears their names, roles and states; one factory serves every library.

#include <QAccessible>

class AccessibleFactory
{
public:
    using Creator = QAccessibleInterface *(*)(QObject *object);

    // Installs the factory (once) with the controls of this library.
    static void install();
    // Lets `creator` make the interface of objects of class `className` or derived from it.
    static void add(const char *className, Creator creator);
};
