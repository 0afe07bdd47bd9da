#pragma once

namespace CoreTemplate::Scripts {

/// Something that holds subscriptions or resources and gives them up when told to.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    /// Releases the subscriptions and holdings of this object; it is not used afterwards.
    virtual void Dispose() = 0;
};

}  // namespace CoreTemplate::Scripts
