#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The control named `name` under `root`; a test without it cannot go on.
template <class T> T* Find(QObject* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromUtf8(name));
    if (!found) {
        qFatal("no control named %s", name);
    }
    return found;
}
