#pragma once
// Acts on the next modal dialog from inside its exec(), as a person at the screen
// would. The wait is bounded: when no such dialog comes up in time, whatever modal
// window is up is closed, so that exec() returns and the test fails on what it checks.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

class ModalDriver
{
public:
    template <class T> static void onNext(std::function<void(T *)> act, int timeoutMs = 5000)
    {
        auto *timer = new QTimer(qApp);
        timer->setInterval(10);
        auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, act] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(dialog);
                return;
            }
            if (!deadline->hasExpired())
                return;
            timer->stop();
            timer->deleteLater();
            qWarning("ModalDriver: the expected dialog did not come up");
            if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                other->reject();
        });
        timer->start();
    }
};
