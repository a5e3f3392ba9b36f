import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// One player of the current round: the name, minus, the score (tappable) and plus.
Frame {
    id: row

    required property int position
    required property string name
    required property int score
    required property bool editable

    signal plus
    signal minus
    signal tapScore

    objectName: "playerScoreRow_" + row.position
    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    RowLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium
        Label {
            objectName: "playerName_" + row.position
            Layout.fillWidth: true
            text: row.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
        RoundStepButton {
            objectName: "scoreMinus_" + row.position
            visible: row.editable
            // remove
            glyph: 0xE15B
            tint: Theme.error
            onClicked: row.minus()
        }
        Label {
            objectName: "scoreValue_" + row.position
            Layout.minimumWidth: Theme.buttonHeight
            horizontalAlignment: Text.AlignHCenter
            text: String(row.score)
            textFormat: Text.PlainText
            color: row.score < 0 ? Theme.error : Theme.textPrimary
            font.pixelSize: Theme.textTitle
            font.weight: Font.Bold
            TapHandler {
                enabled: row.editable
                onTapped: row.tapScore()
            }
        }
        RoundStepButton {
            objectName: "scorePlus_" + row.position
            visible: row.editable
            // add
            glyph: 0xE145
            tint: Theme.primary
            onClicked: row.plus()
        }
    }
}
