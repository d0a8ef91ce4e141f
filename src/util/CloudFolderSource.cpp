/*
 * Keeps one reader in a function-local static and answers each read through it, or with an empty
 * string while none is installed.
 */
#include "util/CloudFolderSource.h"

namespace {
std::function<QString(CloudFolderSource::Service)>& reader() {
    static std::function<QString(CloudFolderSource::Service)> installed;
    return installed;
}
} // namespace

namespace CloudFolderSource {

void install(std::function<QString(Service)> source) {
    reader() = std::move(source);
}

QString read(Service service) {
    return reader() ? reader()(service) : QString();
}

} // namespace CloudFolderSource
