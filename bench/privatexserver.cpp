// SPDX-License-Identifier: MIT
#include "privatexserver.h"

#include "externalprogram.h"

using namespace std::chrono_literals;

PrivateXServer::PrivateXServer(const QString &stateFolder)
    : m_stateFolder(stateFolder)
    , m_display(runToEnd(QStringLiteral(QUILLFOLD_XSERVER), { "start", stateFolder },
          QProcessEnvironment::systemEnvironment(), 30s))
{}

PrivateXServer::~PrivateXServer()
{
    if (!m_display.isEmpty())
        runToEnd(QStringLiteral(QUILLFOLD_XSERVER), { "stop", m_stateFolder },
            QProcessEnvironment::systemEnvironment(), 30s);
}
