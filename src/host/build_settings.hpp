#pragma once

// Hosts and keys chosen for this build; they are settings, not logic.
namespace qv::build_settings {
// The update server and the update signer's minisign public key (Base64 of the key file).
inline constexpr const char* update_host = "https://updates.quorvella.app";
inline constexpr const char* update_pubkey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgODczNDA4RTNERUE5NEI1NQpSV1JWUzZuZTR3ZzBoOWI1am05UUhWaXhVMnhHdEpDSkRCZURraVhqbTRLQnM4T3hEalhBQkkxMwo=";
}  // namespace qv::build_settings
