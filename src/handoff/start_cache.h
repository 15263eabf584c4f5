#pragma once

#include <QString>

namespace tarvo::handoff {

// The folder in the data folder that keeps Firefox's start-up caches.
QString start_cache_folder(const QString& data_folder);

// Firefox's start-up caches (its compiled scripts and start-up data, its bookmark databases as it
// creates them and the register of its built-in add-ons; no website's data) taken from a start on
// an empty profile that opened nothing but a blank page, so that every fresh profile starts as fast
// as a used one. A fresh profile has none, and Firefox spends seconds compiling its own code,
// creating its databases and reading its add-ons before it takes remote control. Only the files
// named here ever go into a profile; a kept set that is incomplete, was made by another Firefox
// program or that Firefox does not take as its own is dropped and made anew.
class StartCache {
public:
    // `folder`: where the caches are kept; `program`: the Firefox program that starts on them.
    StartCache(QString folder, QString program);

    // Copies the kept caches into a fresh profile, and adds to its user.js the preferences that tell
    // Firefox the kept add-on register is its own (without them it reads its add-ons anew); false
    // when there are none or they are broken (the profile then holds none of them).
    bool seed(const QString& profile) const;
    // Whether the Firefox that started on a seeded profile took the caches as its own: its
    // compatibility record (its version and folders) is still the kept one.
    bool taken(const QString& profile) const;
    // Keeps the caches of a Firefox that finished starting on the profile and has ended; false
    // when they are not all written or cannot be kept.
    bool keep(const QString& profile) const;
    // Drops the kept caches.
    void forget() const;

    // Whether Firefox has written all of its start-up caches into the profile.
    static bool written(const QString& profile);

private:
    QString m_folder;
    QString m_program;
};

} // namespace tarvo::handoff
