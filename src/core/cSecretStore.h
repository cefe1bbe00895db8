#pragma once

#include <QString>

class cSetting;

// The one store of secrets (the server account's password, the remembered
// password of automatic login). A secret is kept encrypted with a key of the
// user's own: the key file "secret.key" of the user data folder, readable
// only by its owner, created on first use. Nothing secret is written in clear.
namespace cSecretStore {

// The text to store for a secret: base64 of nonce and ciphertext ("" for "").
QString Seal(const QString& plain);
// The secret back; an empty text when the value cannot be opened (another
// user's key, a damaged value, a value written by hand).
QString Open(const QString& sealed);

// A secret kept under a key of the settings file.
void Put(cSetting& setting, const QString& key, const QString& section, const QString& plain);
QString Get(cSetting& setting, const QString& key, const QString& section);

// The key file in use (tests point the user data folder elsewhere).
QString KeyFilePath();

} // namespace cSecretStore
