#pragma once

#include <QWidget>

#include <functional>

namespace modServices {

// Told of every window PlaceForm places, once it has shown and done its own
// showing (tests check how each window opens); an empty function ends it.
void SetPlacementObserver(std::function<void(QWidget&)> observer);

} // namespace modServices
