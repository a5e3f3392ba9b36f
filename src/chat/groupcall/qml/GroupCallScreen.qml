import QtQuick
import QtQuick.Controls
import QtMultimedia
import Vynora.Calls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Elements
import Vynora.Ui
import Vynora.GroupCall

// The group call of the account, pushed as a page: the connecting and error views, and the call
// with its header, recording banner and stage (grid, focus or share), the control bar, the side
// panels, the pickers and the recording consent. Leaving the page does not end the call.
Page {
    id: screen

    // The account's group call.
    property GroupCallProvider provider: null
    readonly property alias screenState: callState
    readonly property var participants: screen.provider ? screen.provider.participantList : []
    readonly property var share: screen.provider ? screen.provider.screenShare : ({})
    readonly property bool sharing: !!screen.share.identity || !!screen.share.local

    // The page goes back one page (minimise, leave, cancel, the call being over).
    signal backRequested

    // The page goes back once, however many ways end it.
    property bool goingBack: false

    function goBack() {
        if (screen.goingBack)
            return
        screen.goingBack = true
        screen.backRequested()
        Navigation.back()
    }
    function participantOf(identity) {
        for (let i = 0; i < screen.participants.length; ++i) {
            if (screen.participants[i].identity === identity)
                return screen.participants[i]
        }
        return ({})
    }
    function sharerName() {
        const sharer = screen.participantOf(screen.share.identity || "")
        return sharer.name || screen.share.identity || ""
    }

    objectName: "groupCallScreen"
    background: Rectangle {
        color: Theme.groupCallBackground
    }

    GroupCallScreenState {
        id: callState
        provider: screen.provider
        onCloseRequested: Qt.callLater(screen.goBack)  // qmllint disable
        onConsentRequested: starterName => {
            consentDialog.starterName = starterName
            Qt.callLater(consentDialog.open)
        }
    }

    Component.onCompleted: {
        callState.shown = true
        Qt.callLater(callState.showControlsBriefly)  // qmllint disable
    }
    Component.onDestruction: callState.shown = false

    // Connecting, and the moment the call is over until the page is gone.
    Column {
        objectName: "groupCallConnecting"
        anchors.centerIn: parent
        visible: callState.view === "connecting" || callState.view === "over"
        spacing: Theme.spacingMedium
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            palette.dark: Theme.groupCallText
            running: parent.visible
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: I18n.pick({"de": "Verbindet...", "en": "Connecting...", "nl": "Verbinden...", "fr": "Connexion...", "es": "Conectando...", "it": "Connessione...", "pt": "Conectando..."})
            textFormat: Text.PlainText
            color: Theme.groupCallText
        }
    }

    Column {
        objectName: "groupCallError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        visible: callState.view === "error"
        spacing: Theme.spacingMedium
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            codePoint: 0xE04C  // videocam_off
            color: Theme.groupCallText
            font.pixelSize: Theme.groupCallShareIcon
        }
        Label {
            objectName: "groupCallErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: screen.provider ? screen.provider.errorText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.groupCallTextLight
        }
        Button {
            objectName: "groupCallCancel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: I18n.pick({"de": "Abbrechen", "en": "Cancel", "nl": "Annuleren", "fr": "Annuler", "es": "Cancelar", "it": "Annulla", "pt": "Cancelar"})
            highlighted: true
            palette.button: Theme.error
            onClicked: {
                screen.provider.leave()
                screen.goBack()
            }
        }
    }

    // The call view.
    Item {
        id: callView
        objectName: "groupCallView"
        anchors.fill: parent
        visible: callState.view === "call"

        // Any pointer activity shows the controls, taking part in no gesture.
        HoverHandler {
            onPointChanged: callState.showControlsBriefly()
        }
        PointHandler {
            onActiveChanged: callState.showControlsBriefly()
            onPointChanged: if (active) callState.showControlsBriefly()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            visible: !(screen.sharing && callState.shareFullWindow)

            RowLayout {
                objectName: "groupCallHeader"
                Layout.fillWidth: true
                Layout.margins: Theme.groupCallHeaderPadding
                spacing: Theme.groupCallHeaderPadding
                MaterialIcon {
                    codePoint: screen.provider && screen.provider.audioOnly ? 0xE0B0 : 0xE04B  // call, videocam
                    color: Theme.groupCallText
                }
                Label {
                    objectName: "groupCallTitle"
                    Layout.fillWidth: true
                    // A name any member could set: shown as plain text.
                    text: screen.provider ? screen.provider.title : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.groupCallTextLight
                    font.pixelSize: Theme.groupCallHeaderText
                }
                Label {
                    objectName: "groupCallCount"
                    text: screen.participants.length + " "
                          + I18n.pick({"de": "Teilnehmer", "en": "participants", "nl": "deelnemers", "fr": "participants", "es": "participantes", "it": "partecipanti", "pt": "participantes"})
                    textFormat: Text.PlainText
                    color: Theme.groupCallTextLight
                }
            }

            RecordingBanner {
                Layout.fillWidth: true
                active: callState.recordingActive
            }

            Item {
                id: stage
                objectName: "groupCallStage"
                Layout.fillWidth: true
                Layout.fillHeight: true

                Label {
                    objectName: "groupCallWaiting"
                    anchors.centerIn: parent
                    visible: callState.layout === "empty"
                    text: I18n.pick({"de": "Warte auf Teilnehmer…", "en": "Waiting for participants…", "nl": "Wachten op deelnemers…", "fr": "En attente de participants…", "es": "Esperando participantes…", "it": "In attesa di partecipanti…", "pt": "Aguardando participantes…"})
                    textFormat: Text.PlainText
                    color: Theme.groupCallTextGrey
                }

                // The share layout: the shared screen large, every participant in the strip.
                Item {
                    objectName: "groupCallShareLayout"
                    anchors.fill: parent
                    visible: callState.layout === "share"
                    Loader {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        height: parent.height - Theme.groupCallStripHeight
                        active: parent.visible
                        sourceComponent: shareArea
                    }
                }

                // The focus layout: the large participant, the others in the strip.
                ParticipantTile {
                    objectName: "groupCallLargeTile"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: Theme.groupCallGridSpacing
                    height: parent.height - (callState.stripIdentities.length > 0 ? Theme.groupCallStripHeight : 0)
                            - 2 * Theme.groupCallGridSpacing
                    visible: callState.layout === "focus"
                    participant: screen.participantOf(callState.largeIdentity)
                    mediaRoom: screen.provider ? screen.provider.mediaRoom : null  // qmllint disable unqualified
                    focused: callState.focusedIdentity !== "" && callState.focusedIdentity === callState.largeIdentity
                    onTapped: callState.toggleFocus(callState.largeIdentity)
                }

                ListView {
                    objectName: "groupCallStrip"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: Theme.groupCallStripHeight
                    visible: (callState.layout === "share" || callState.layout === "focus")
                             && callState.stripIdentities.length > 0
                    orientation: ListView.Horizontal
                    spacing: Theme.groupCallGridSpacing
                    clip: true
                    model: visible ? callState.stripIdentities : []
                    delegate: ParticipantTile {
                        required property string modelData
                        width: Theme.groupCallStripTileWidth
                        height: Theme.groupCallStripHeight
                        participant: screen.participantOf(modelData)  // qmllint disable unqualified
                        mediaRoom: screen.provider ? screen.provider.mediaRoom : null  // qmllint disable unqualified
                        focused: callState.focusedIdentity === modelData  // qmllint disable unqualified
                        onTapped: callState.toggleFocus(modelData)  // qmllint disable unqualified
                    }
                }

                // The grid: one tile fills the stage, two are stacked, three or four stand in two
                // columns, three quarters as wide as high.
                Grid {
                    id: grid
                    objectName: "groupCallGrid"
                    readonly property int rows: Math.ceil(callState.stripIdentities.length / columns)
                    readonly property real cellHeight: (stage.height - (rows - 1) * spacing) / Math.max(1, rows)
                    readonly property real cellWidth: columns === 1 ? stage.width
                                                                    : Math.min((stage.width - spacing) / 2, cellHeight * 0.75)
                    anchors.centerIn: parent
                    visible: callState.layout === "grid"
                    columns: callState.gridColumns
                    spacing: Theme.groupCallGridSpacing
                    Repeater {
                        model: parent.visible ? callState.stripIdentities : []
                        delegate: ParticipantTile {
                            required property string modelData
                            width: grid.cellWidth  // qmllint disable unqualified
                            height: grid.cellHeight  // qmllint disable unqualified
                            participant: screen.participantOf(modelData)  // qmllint disable unqualified
                            mediaRoom: screen.provider ? screen.provider.mediaRoom : null  // qmllint disable unqualified
                            focused: callState.focusedIdentity === modelData  // qmllint disable unqualified
                            onTapped: callState.toggleFocus(modelData)  // qmllint disable unqualified
                        }
                    }
                }
            }
        }

        // The full-window share.
        Loader {
            objectName: "groupCallFullWindowShare"
            anchors.fill: parent
            active: screen.sharing && callState.shareFullWindow
            sourceComponent: shareArea
        }
    }

    // The shared screen: the remote sharer's video (its area, filled by a video view of the media
    // room) with the sharer's label, or the own-share notice; enlarge or restore at the top right.
    Component {
        id: shareArea
        Rectangle {
            objectName: "groupCallShareArea"
            radius: callState.shareFullWindow ? 0 : Theme.groupCallTileRadius  // qmllint disable unqualified
            color: Theme.groupCallTile
            clip: true

            Item {
                objectName: "shareVideoArea"
                anchors.fill: parent
                visible: !screen.share.local  // qmllint disable unqualified

                // The remote sharer's screen, scaled to fit whole.
                CallVideoView {
                    objectName: "shareVideo"
                    anchors.fill: parent
                    room: !screen.share.local && !!screen.share.identity && screen.provider ? screen.provider.mediaRoom : null  // qmllint disable unqualified
                    participant: screen.share.identity || ""  // qmllint disable unqualified
                    kind: "screen"
                    fillMode: VideoOutput.PreserveAspectFit
                }
            }
            Column {
                objectName: "ownShareNotice"
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.spacingLarge
                visible: !!screen.share.local  // qmllint disable unqualified
                spacing: Theme.spacingMedium
                MaterialIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    codePoint: 0xE0E2  // screen_share
                    color: Theme.groupCallText
                    font.pixelSize: Theme.groupCallShareIcon
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: I18n.pick({"de": "Du teilst deinen Bildschirm", "en": "You are sharing your screen", "nl": "Je deelt je scherm", "fr": "Tu partages ton écran", "es": "Estás compartiendo tu pantalla", "it": "Stai condividendo il tuo schermo", "pt": "Você está compartilhando sua tela"})
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.groupCallText
                    font.weight: Font.Bold
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: I18n.pick({"de": "Die anderen im Anruf sehen deinen Bildschirm.", "en": "The others in the call can see your screen.", "nl": "De anderen in het gesprek zien je scherm.", "fr": "Les autres participants voient ton écran.", "es": "Los demás en la llamada ven tu pantalla.", "it": "Gli altri nella chiamata vedono il tuo schermo.", "pt": "Os outros na chamada veem sua tela."})
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.groupCallTextLight
                }
            }
            Rectangle {
                objectName: "sharerLabel"
                visible: !screen.share.local  // qmllint disable unqualified
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: Theme.groupCallPanelMargin
                width: sharerRow.implicitWidth + 2 * Theme.groupCallPanelMargin
                height: sharerRow.implicitHeight + Theme.groupCallPanelMargin
                radius: height / 2
                color: Theme.groupCallAccent
                Row {
                    id: sharerRow
                    anchors.centerIn: parent
                    spacing: Theme.groupCallPanelMargin / 2
                    MaterialIcon {
                        codePoint: 0xE0E2  // screen_share
                        color: Theme.groupCallText
                    }
                    Label {
                        objectName: "sharerName"
                        text: screen.sharerName()  // qmllint disable unqualified
                        textFormat: Text.PlainText
                        color: Theme.groupCallText
                    }
                }
            }
            RoundButton {
                objectName: callState.shareFullWindow ? "shareRestore" : "shareEnlarge"  // qmllint disable unqualified
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: Theme.groupCallPanelMargin
                width: Theme.groupCallOverlayButtonSize
                height: Theme.groupCallOverlayButtonSize
                radius: Theme.groupCallPanelMargin / 2
                padding: 0
                background: Rectangle {
                    radius: Theme.groupCallPanelMargin / 2
                    color: Theme.groupCallOverlayButton
                }
                contentItem: MaterialIcon {
                    codePoint: callState.shareFullWindow ? 0xE5D1 : 0xE5D0  // qmllint disable unqualified
                    color: Theme.groupCallText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: callState.shareFullWindow = !callState.shareFullWindow  // qmllint disable unqualified
            }
        }
    }

    GroupCallControlBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: callState.view === "call"
        screenState: callState
        onCameraTapped: {
            const cameras = callState.cameraTapped()
            if (cameras.length >= 2) {
                cameraPicker.cameras = cameras
                cameraPicker.open()
            }
        }
        onShareTapped: {
            const sources = callState.shareTapped()
            if (sources.length > 0) {
                screenPicker.sources = sources
                screenPicker.open()
            }
        }
        onMinimiseTapped: screen.goBack()
        onLeaveTapped: {
            screen.provider.leave()
            screen.goBack()
        }
    }

    GroupCallParticipantsPanel {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.groupCallPanelBottom
        visible: callState.view === "call" && callState.participantsOpen
        screenState: callState
    }

    GroupCallChatPanel {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.groupCallPanelMargin
        anchors.rightMargin: Theme.groupCallPanelMargin
        anchors.bottomMargin: Theme.groupCallPanelBottom
        visible: callState.view === "call" && callState.chatOpen
        screenState: callState
    }

    CameraPickerDialog {
        id: cameraPicker
        onPicked: deviceId => callState.cameraPicked(deviceId)
    }
    ScreenSourcePickerDialog {
        id: screenPicker
        onPicked: sourceId => callState.sourcePicked(sourceId)
    }
    RecordingConsentDialog {
        id: consentDialog
        onObjected: callState.objectToRecording()
    }
}
