#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Every failure the workbench reports carries the one text the user sees.
class UserFacingError : public std::exception
{
public:
    explicit UserFacingError(QString description);

    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

// An error of the platform itself: a child that cannot start, a failed write, a file error.
class PlatformError final : public UserFacingError
{
public:
    using UserFacingError::UserFacingError;
};

// The user-facing text of any exception, for the one catch of every action.
QString describeError(const std::exception &error);
