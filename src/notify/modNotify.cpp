#include "modNotify.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QSoundEffect>
#include <QUrl>
#include <QWidget>

namespace modNotify {
namespace {

void PlayOnAudioDevice(const QString& path)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    // The effect lives until it has played or failed to load; the application
    // owns it so that one still playing at exit is released with it.
    auto* effect = new QSoundEffect(device, QCoreApplication::instance());
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying() && effect->status() != QSoundEffect::Loading)
            effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
}

SoundOutput& Output()
{
    static SoundOutput output = PlayOnAudioDevice;
    return output;
}

} // namespace

void SetTopMost(QWidget* window)
{
    if (!window)
        return;
    if (!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A window not yet shown comes up on top by its flag alone.
    if (window->isVisible())
        window->raise();
}

void PlayNotificationSound(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (!file.isFile() || file.size() == 0)
        return;
    Output()(path);
}

SoundOutput SetSoundOutput(SoundOutput output)
{
    SoundOutput previous = Output();
    Output() = output ? std::move(output) : SoundOutput(PlayOnAudioDevice);
    return previous;
}

} // namespace modNotify
