// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>
#include <utility>

/// The reason something failed, in words for the user, on its way into a Result of any kind, as
/// std::unexpected is into a std::expected: `return Unexpected(tr("the disk is full"));`.
struct Unexpected
{
    explicit Unexpected(QString why)
        : reason(std::move(why))
    {}

    QString reason;
};

/// What a step that can fail gives: success with its value, or the reason it failed in words
/// for the user. A small form of C++23's std::expected with a QString for the error;
/// Result<> (of void) carries no value.
template<typename T = void>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {}
    Result(Unexpected failure)
        : m_error(std::move(failure.reason))
    {}

    bool ok() const { return m_value.has_value(); }
    /// Why it failed; empty on success.
    const QString &error() const { return m_error; }

    /// The value; only on success.
    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }

private:
    std::optional<T> m_value;
    QString m_error;
};

template<>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Unexpected failure)
        : m_ok(false)
        , m_error(std::move(failure.reason))
    {}

    bool ok() const { return m_ok; }
    /// Why it failed; empty on success.
    const QString &error() const { return m_error; }

private:
    bool m_ok = true;
    QString m_error;
};
