import QtQuick
import QtQuick.Controls
import Vynora.App
import Vynora.Shared
import Vynora.Ui
import Vynora.Umzug
import Vynora.Notifications

// The app root after a successful start: the routed screens, and above every screen the update
// banner, the reception banner, the session migration's progress, the running group call's banner, the call overlay,
// the question before a link joins a space, the app lock's cover and the password prompt. Under
// Qt 6.4 the linter takes the root's id inside a loader's component for unqualified; those
// components are only created by their loaders here.
Page {
    id: root
    objectName: "appRoot"

    // Set by the root view once the start handed it over.
    property AppShell shell: null

    header: Column {
        Loader {
            objectName: "updateBannerSlot"
            width: parent.width
            active: root.shell !== null && root.shell.updateChecker !== null
            sourceComponent: UpdateBanner {
                checker: root.shell.updateChecker // qmllint disable unqualified
            }
        }
        // While notifications do not arrive; never while reception runs.
        Loader {
            objectName: "receptionBannerSlot"
            width: parent.width
            active: root.shell !== null && root.shell.receptionBanner !== null
            sourceComponent: ReceptionBanner {
                reception: root.shell.receptionBanner // qmllint disable unqualified
            }
        }
        // Above every screen while a group call runs; no space without one.
        GroupCallBar {
            width: parent.width
            call: root.shell !== null ? root.shell.groupCall : null
        }
    }

    RouterView {
        anchors.fill: parent
    }

    // Over every screen while the session migration moves keys; nothing otherwise.
    UmzugProgressView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        z: 5
    }

    Loader {
        id: callLayer
        anchors.fill: parent
        z: 10
        active: root.shell !== null && root.shell.callOverlay !== null
        sourceComponent: callOverlay

        // A new language builds the call's screens again, so their texts follow it.
        readonly property string language: I18n.languageCode
        onLanguageChanged: {
            callLayer.sourceComponent = null;
            callLayer.sourceComponent = callOverlay;
        }
    }
    Component {
        id: callOverlay
        CallOverlay {
            overlay: root.shell.callOverlay // qmllint disable unqualified
            provider: root.shell.callProvider // qmllint disable unqualified
        }
    }

    Loader {
        anchors.fill: parent
        z: 11
        active: root.shell !== null && root.shell.joinPrompt !== null
        sourceComponent: JoinSpaceDialog {
            prompt: root.shell.joinPrompt // qmllint disable unqualified
        }
    }

    // The app stays built below the lock's cover, so no screen loses its state.
    Loader {
        anchors.fill: parent
        z: 20
        active: root.shell !== null && root.shell.appLock !== null
        sourceComponent: AppLockCover {
            gate: root.shell.appLock // qmllint disable unqualified
        }
    }

    PasswordPromptDialog {
        anchors.fill: parent
        z: 21
    }
}
