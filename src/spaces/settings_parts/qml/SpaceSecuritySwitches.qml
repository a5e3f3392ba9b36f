import QtQuick
import QtQuick.Layouts
import Vynora.Shared
import Vynora.SpaceSettingsParts

// The security switches of a space's details page, for editors: "Biometrische Sperre" where this
// device can check its owner, then "Screenshot-Sperre", "Einladungsgenehmigung" and "Nur
// verifizierte Nutzer". Each writes at once; a failed write leaves the switch where it was.
ColumnLayout {
    id: part

    required property string spaceId
    // The page's condition.
    property bool editor: false

    readonly property SpaceSecurityController controller: security
    readonly property var texts: security.texts

    // Reads the flags again and asks the device again (the page calls it on its rebuild).
    function refresh() {
        security.refresh();
    }

    objectName: "spaceSecuritySwitches"
    visible: part.editor
    spacing: Theme.spacingMedium

    SpaceSecurityController {
        id: security
        spaceId: part.spaceId
        editor: part.editor
    }
    Component.onCompleted: security.refresh()

    SettingSwitchRow {
        objectName: "biometricRow"
        visible: security.biometricOffered
        switchName: "biometricSwitch"
        // fingerprint
        codePoint: 0xE90D
        title: part.texts.biometric
        line: part.texts.biometricLine
        checked: security.biometricLock
        onToggledTo: on => {
            security.setBiometricLock(on);
            checked = Qt.binding(() => security.biometricLock);
        }
    }
    SettingSwitchRow {
        objectName: "screenshotRow"
        switchName: "screenshotSwitch"
        // visibility_off
        codePoint: 0xE8F5
        title: part.texts.screenshots
        line: part.texts.screenshotsLine
        checked: security.screenshotLock
        onToggledTo: on => {
            security.setScreenshotLock(on);
            checked = Qt.binding(() => security.screenshotLock);
        }
    }
    SettingSwitchRow {
        objectName: "approvalRow"
        switchName: "approvalSwitch"
        // how_to_reg
        codePoint: 0xE174
        title: part.texts.approval
        line: part.texts.approvalLine
        checked: security.inviteApproval
        onToggledTo: on => {
            security.setInviteApproval(on);
            checked = Qt.binding(() => security.inviteApproval);
        }
    }
    SettingSwitchRow {
        objectName: "verifiedRow"
        switchName: "verifiedSwitch"
        // verified_user
        codePoint: 0xE8E8
        title: part.texts.verified
        line: part.texts.verifiedLine
        checked: security.verifiedOnly
        onToggledTo: on => {
            security.setVerifiedOnly(on);
            checked = Qt.binding(() => security.verifiedOnly);
        }
    }
}
