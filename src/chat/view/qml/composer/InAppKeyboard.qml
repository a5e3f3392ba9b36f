import QtQuick
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Shared

// qmllint disable unqualified
// (qmllint of Qt 6.4 does not resolve this file's ids from inside its delegates)

// The composer's own on-screen keyboard: the suggestion bar, three rows of the page, the row with
// the page and layout keys, the space bar and Enter. Each key takes its own finger, so several
// keys can be held at once; the rules live in the InAppKeyboardController.
Rectangle {
    id: keyboard

    // The composer it types into.
    property QtObject composerState
    property bool sendOnEnter: false
    property var suggestions: []
    property bool suggestionsOn: false
    readonly property InAppKeyboardController controller: rules

    objectName: "inAppKeyboard"
    color: Theme.chatSecondaryBackground
    implicitHeight: column.implicitHeight + Theme.keyboardPadTop + Theme.keyboardPadBottom

    InAppKeyboardController {
        id: rules
        target: keyboard.composerState
        sendOnEnter: keyboard.sendOnEnter
    }

    Component.onDestruction: rules.close()

    component Key: Rectangle {
        id: key
        property real weight: 2
        property bool functionKey: false
        property string label
        Layout.fillWidth: true
        Layout.preferredWidth: weight
        Layout.preferredHeight: Theme.keyboardKeyHeight
        Layout.leftMargin: Theme.keyboardKeyMarginX
        Layout.rightMargin: Theme.keyboardKeyMarginX
        Layout.topMargin: Theme.keyboardKeyMarginY
        Layout.bottomMargin: Theme.keyboardKeyMarginY
        radius: Theme.keyboardKeyRadius
        color: Theme.cardBackground
        // Function keys are a shade darker than letters.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            visible: key.functionKey
            color: Qt.alpha(Theme.textPrimary, 0.1)
        }
        Text {
            anchors.centerIn: parent
            text: key.label
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: key.functionKey ? Theme.textBody : Theme.keyboardKeyText
        }
    }

    component CharacterKey: Key {
        id: charKey
        required property string base
        objectName: "key_" + base
        label: rules.revision >= 0 ? rules.shown(charKey.base) : ""
        MultiPointTouchArea {
            anchors.fill: parent
            maximumTouchPoints: 1
            mouseEnabled: true
            onPressed: points => {
                const at = charKey.mapToItem(keyboard, 0, 0);
                rules.pointerDown(points[0].pointId, charKey.base, Qt.rect(at.x, at.y, charKey.width, charKey.height));
            }
            onUpdated: points => rules.pointerMove(points[0].pointId, charKey.mapToItem(keyboard, points[0].x, 0).x)
            onReleased: points => rules.pointerUp(points[0].pointId)
            onCanceled: points => rules.pointerCancel(points[0].pointId)
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: Theme.keyboardPadX
        anchors.rightMargin: Theme.keyboardPadX
        anchors.topMargin: Theme.keyboardPadTop
        anchors.bottomMargin: Theme.keyboardPadBottom
        spacing: 0

        RowLayout {
            objectName: "keyboardSuggestionBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.keyboardSuggestionBar
            visible: keyboard.suggestionsOn || keyboard.suggestions.length > 0
            spacing: 0
            Repeater {
                model: 3
                delegate: Item {
                    id: slot
                    required property int index
                    readonly property string word: slot.index < keyboard.suggestions.length ? keyboard.suggestions[slot.index] : ""
                    objectName: "keyboardSuggestion" + slot.index
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Rectangle {
                        visible: slot.index > 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: 1
                        height: Theme.spacingXLarge
                        color: Qt.alpha(Theme.textPrimary, 0.2)
                    }
                    Text {
                        anchors.fill: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: slot.word
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.keyboardSuggestionText
                    }
                    TapHandler {
                        enabled: slot.word.length > 0
                        onTapped: keyboard.composerState.applySuggestion(slot.word)
                    }
                }
            }
        }

        Repeater {
            model: 2
            delegate: RowLayout {
                id: letterRow
                required property int index
                Layout.fillWidth: true
                spacing: 0
                Repeater {
                    model: rules.rows[letterRow.index]
                    delegate: CharacterKey {
                        required property string modelData
                        base: modelData
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            Key {
                objectName: "keyFunction"
                weight: 3
                functionKey: rules.page !== InAppKeyboardController.Letters || rules.shift === InAppKeyboardController.Off
                label: rules.page === InAppKeyboardController.Letters
                       ? (rules.shift === InAppKeyboardController.Locked ? "⇪" : "⇧") : rules.functionKeyLabel
                TapHandler {
                    onTapped: rules.functionKey()
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            Repeater {
                model: rules.rows[2]
                delegate: CharacterKey {
                    required property string modelData
                    base: modelData
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            Key {
                objectName: "keyBackspace"
                weight: 3
                functionKey: true
                label: "⌫"
                MouseArea {
                    anchors.fill: parent
                    onPressed: rules.backspacePressed()
                    onReleased: rules.backspaceReleased()
                    onCanceled: rules.backspaceReleased()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            Key {
                objectName: "keyPage"
                weight: 4
                functionKey: true
                label: rules.pageKeyLabel
                TapHandler {
                    onTapped: rules.pageKey()
                }
            }
            Key {
                objectName: "keyLayout"
                weight: 3
                functionKey: true
                label: "🌐"
                TapHandler {
                    onTapped: rules.layoutKey()
                }
            }
            Key {
                objectName: "keySpace"
                weight: 10
                Text {
                    anchors.centerIn: parent
                    text: rules.layoutLabel
                    textFormat: Text.PlainText
                    color: Qt.alpha(Theme.textPrimary, 0.45)
                    font.pixelSize: Theme.keyboardSpaceLabel
                }
                TapHandler {
                    onTapped: rules.spaceTap()
                }
            }
            Key {
                objectName: "keyEnter"
                weight: 5
                color: Theme.primary
                label: keyboard.sendOnEnter ? "➤" : "↵"
                TapHandler {
                    onTapped: rules.enterTap()
                    onLongPressed: rules.enterLongPress()
                }
            }
        }
    }

    // The key preview above the pressed key, or its alternates.
    Rectangle {
        objectName: "keyPreview"
        visible: rules.previewText.length > 0 && rules.alternates.length === 0
        x: rules.previewKey.x
        y: rules.previewKey.y - height
        width: rules.previewKey.width
        height: Theme.keyboardPreviewHeight
        radius: Theme.keyboardKeyRadius
        color: Theme.cardBackground
        Text {
            anchors.centerIn: parent
            text: rules.previewText
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.keyboardKeyText
        }
    }

    Row {
        objectName: "keyAlternates"
        visible: rules.alternates.length > 0
        x: rules.previewKey.x
        y: rules.previewKey.y - Theme.keyboardPreviewHeight
        Repeater {
            model: rules.alternates
            delegate: Rectangle {
                id: cell
                required property string modelData
                required property int index
                objectName: "alternate" + cell.index
                width: Math.max(Theme.keyboardAlternateMin, Math.min(Theme.keyboardAlternateMax, rules.previewKey.width))
                height: Theme.keyboardPreviewHeight
                color: cell.index === rules.selectedAlternate ? Theme.primary : Theme.cardBackground
                Text {
                    anchors.centerIn: parent
                    text: rules.revision >= 0 ? rules.shown(cell.modelData) : ""
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.keyboardKeyText
                }
            }
        }
    }
}
