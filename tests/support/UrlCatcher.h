#pragma once
// Stands in for the web browser while it exists: every address handed to the desktop for the given schemes
// is recorded instead of opened.
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <vector>

class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  explicit UrlCatcher(QStringList schemes = {"http", "https", "file", "mailto", "kestrune-test"});
  ~UrlCatcher() override;

  const std::vector<QUrl>& Opened() const { return opened_; }

 public slots:
  void Open(const QUrl& url);

 private:
  QStringList schemes_;
  std::vector<QUrl> opened_;
};
