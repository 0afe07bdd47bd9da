#pragma once

#include "core/IDisposable.h"

namespace CoreTemplate::Scripts {

/// A plain object that lives as long as a level scene and is reached through the ServiceLocator
/// under its type. Its one obligation is Dispose(), called when it is unregistered or the locator
/// is reset, which releases its bus subscriptions and holdings.
class IService : public IDisposable {};

}  // namespace CoreTemplate::Scripts
