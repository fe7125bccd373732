#pragma once
// Gives Qt's accessibility the interfaces of the controls that paint themselves, so a
// screen reader hears their names, roles and states; one factory serves every library.
// It knows no control: each registers its own creator from its constructor, e.g.
//     AccessibleFactory::add("JButton", AccessibleButton::create);

#include <QAccessible>

class AccessibleFactory
{
public:
    using Creator = QAccessibleInterface *(*)(QObject *object);

    // Lets `creator` make the interface of objects of class `className` or derived from
    // it; the first call installs the factory. Calling it again for a class is harmless.
    static void add(const char *className, Creator creator);
};
