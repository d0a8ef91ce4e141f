#pragma once

// What a run's session (RunSession) does about a server that nothing vouches for yet.
enum class TrustPolicy {
    // For what runs with nobody to ask (scheduled runs, the catch-up, tarvex-cmd): a key
    // trusted for the server must match; a certificate the system's authorities vouch for is
    // accepted; any other one still gets an encrypted session, bound to its first key, and the
    // key is not kept; an SFTP server's host key is trusted on first use and kept.
    Unattended,
    // For the windows: such a certificate or host key, and a key other than the one trusted for
    // the server, is put to the operator with the editor panel's question (FtpTrustQuestion).
    AskOperator,
};
