/*
 * Turns a JSON script source into one session-bus method call. The top-level object gives the
 * service, path, interface and method, and its arguments array becomes the call's arguments.
 * Source that is not a JSON object, or any argument of an unsupported kind, makes Run send
 * nothing.
 */
#include "platform/desktop/CompiledScript.h"

#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <optional>

#include "platform/desktop/SessionBus.h"

namespace platform {
namespace {

// The arguments a script can give: a text (s), a list of texts (as) or an object of values (a{sv}).
std::optional<QVariant> Argument(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  if (value.isObject()) return value.toObject().toVariantMap();
  // Numbers, booleans and null are rejected, and so is an array holding anything but strings; for
  // example ["a", 1] rejects the whole script.
  if (!value.isArray()) return std::nullopt;
  QStringList texts;
  for (const QJsonValue& item : value.toArray()) {
    if (!item.isString()) return std::nullopt;
    texts << item.toString();
  }
  return texts;
}

std::optional<QDBusMessage> ScriptCall(const QJsonObject& script) {
  // A missing key reads as an empty string, which goes into the call as it is.
  QDBusMessage call =
      QDBusMessage::createMethodCall(script["service"].toString(), script["path"].toString(),
                                     script["interface"].toString(), script["method"].toString());
  // A missing arguments key reads as an empty array, so the call carries no arguments.
  for (const QJsonValue& value : script["arguments"].toArray()) {
    const std::optional<QVariant> argument = Argument(value);
    if (!argument) return std::nullopt;
    call << *argument;
  }
  return call;
}

}  // namespace

CompiledScript::CompiledScript(std::string source) : source_(std::move(source)) {}

void CompiledScript::Run() const {
  const QJsonDocument script = QJsonDocument::fromJson(QByteArray::fromStdString(source_));
  if (!script.isObject()) return;
  if (const std::optional<QDBusMessage> call = ScriptCall(script.object())) CallOnSessionBus(*call);
}

}  // namespace platform
