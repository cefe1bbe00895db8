#include "services/modServices.h"

#include "TorvikError.h"
#include "controls/cAnchor.h"
#include "controls/modConvert.h"
#include "modMessage.h"

#include <QLocale>
#include <QSettings>
#include <QWidget>

namespace modServices {

namespace {

enum WindowStates { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

QString Section(const QWidget& frm)
{
    const QString name = frm.objectName();
    return name.isEmpty() ? QString::fromLatin1(frm.metaObject()->className()) : name;
}

// One group of the per-user store, opened on the window's section.
class cFormStore
{
public:
    explicit cFormStore(const QWidget& frm) : m_settings(QSettings::UserScope, SettingsOrganization)
    {
        m_settings.beginGroup(Section(frm));
    }

    // Lengths as the text of a 32-bit float in the locale's notation.
    void Write(const char* key, float value) { m_settings.setValue(QLatin1String(key), Locale().toString(value, 'g', 7)); }
    void WriteState(int state) { m_settings.setValue(QStringLiteral("State"), QString::number(state)); }

    // The stored number, or the default when the key is missing; a text that
    // is not a number is a type mismatch.
    float Read(const char* key, float defaultValue)
    {
        const QVariant v = m_settings.value(QLatin1String(key));
        if (!v.isValid())
            return defaultValue;
        bool ok = false;
        const float f = Locale().toFloat(v.toString().trimmed(), &ok);
        if (!ok)
            modConvert::RaiseTypeMismatch();
        return f;
    }

    bool Has(const char* key) const { return m_settings.contains(QLatin1String(key)); }

private:
    static QLocale Locale()
    {
        QLocale l;
        l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
        return l;
    }

    QSettings m_settings;
};

int StateOf(const QWidget& frm)
{
    if (frm.isMinimized())
        return vbMinimized;
    if (frm.isMaximized() || frm.isFullScreen() || frm.property(cAnchor::MaximizedProperty).toBool())
        return vbMaximized;
    return vbNormal;
}

float Twips(int pixels) { return float(pixels) * TwipsPerPixel; }
int Pixels(float twips) { return modConvert::ToInt32(double(twips) / TwipsPerPixel); }

// Left and top place the window's frame, width and height its inside (so
// that a window placed before it shows, when its frame is not known yet,
// comes back at the same size). Each missing key keeps the window's own value.
void RestorePlace(QWidget& frm, cFormStore& store)
{
    frm.move(Pixels(store.Read("Left", Twips(frm.x()))), frm.y());
    frm.move(frm.x(), Pixels(store.Read("Top", Twips(frm.y()))));
    frm.resize(Pixels(store.Read("Width", Twips(frm.width()))), frm.height());
    frm.resize(frm.width(), Pixels(store.Read("Height", Twips(frm.height()))));
    if (store.Has("Left") || store.Has("Top"))
        frm.setProperty(RememberedPlaceProperty, true);
}

} // namespace

void SaveFormSetting(QWidget& frm)
{
    try {
        cFormStore store(frm);
        const int state = StateOf(frm);
        if (state == vbNormal) {
            store.Write("Left", Twips(frm.x()));
            store.Write("Top", Twips(frm.y()));
            store.Write("Width", Twips(frm.width()));
            store.Write("Height", Twips(frm.height()));
        }
        store.WriteState(state);
    } catch (...) {
        modMessage::ReportError(QStringLiteral("Modulo modServices->SaveFormSetting"), TorvikError::FromCurrent());
    }
}

void LoadFormSetting(QWidget& frm)
{
    try {
        cFormStore store(frm);
        const int state = modConvert::ToInt32(double(store.Read("State", vbNormal)));
        if (state < vbNormal || state > vbMaximized)
            modConvert::RaiseInvalidProperty();
        if (state == vbNormal) {
            // The placement brings it back inside the screen when it shows.
            RestorePlace(frm, store);
            return;
        }
        // The stored place is the normal one of a window that opens minimised
        // or maximised too: restoring it later shows the last normal place.
        try {
            RestorePlace(frm, store);
        } catch (const TorvikError&) {
            // Not needed to open it in its state; left as far as it got.
        }
        if (state == vbMinimized)
            frm.setWindowState(frm.windowState() | Qt::WindowMinimized);
        else if (state == vbMaximized)
            frm.setWindowState((frm.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } catch (...) {
        modMessage::ReportError(QStringLiteral("Modulo modServices->LoadFormSetting"), TorvikError::FromCurrent());
    }
}

} // namespace modServices
